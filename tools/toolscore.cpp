// The tools library: code shared by the companion tools.
