// The adapters library: code shared by the outside-tool adapters.
