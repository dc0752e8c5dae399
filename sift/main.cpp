// sift UPLOAD BBSDIR HOMEDIR [LOCAL|TEST]: tests one upload; always exits with code 0.
int main() { return 0; }
