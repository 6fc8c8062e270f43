/* libsmi alone, the peer of the MIB load in bench_mibload: loads the files of a list in
 * its order with libsmi's own search path, at level 0 without a handler, as the program
 * sets libsmi up (no descriptions kept), and nothing else, so that the process's CPU time
 * and peak memory are libsmi's. Written in C: libsmi's header is not C++.
 * Run: bench_mibload_libsmi LIST (first line the search path, then one file a line) */
#include <smi.h>
#include <stdio.h>
#include <string.h>

static int ReadLine(FILE* list, char* line, size_t size)
{
    if (!fgets(line, (int)size, list))
        return 0;
    line[strcspn(line, "\n")] = '\0';
    return 1;
}

int main(int argc, char** argv)
{
    static char line[1 << 16];
    FILE* list = argc == 2 ? fopen(argv[1], "r") : NULL;
    if (!list || !ReadLine(list, line, sizeof line))
        return 2;
    smiInit(NULL);
    smiSetFlags(SMI_FLAG_NODESCR);
    smiSetErrorLevel(0);
    smiSetPath(line);
    int loaded = 0;
    while (ReadLine(list, line, sizeof line))
        loaded += smiLoadModule(line) ? 1 : 0;
    fclose(list);
    printf("%d\n", loaded);
    /* The state is left to the end of the process, as the program's check leaves it. */
    return 0;
}
