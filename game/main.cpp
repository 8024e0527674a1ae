#include <cstdio>

int main()
{
    std::puts("plimbo");
    return 0;
}
