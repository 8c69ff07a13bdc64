// The program each layer library is linked into whole, with only the libraries below it: every
// symbol the layer uses must be found there. It is never run.
int main()
{
    return 0;
}
