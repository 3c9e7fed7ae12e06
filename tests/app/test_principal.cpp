// Does nothing and returns 0, which counts as success.
int main(){}
