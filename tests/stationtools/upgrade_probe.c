/* A small program for the upgrader's tests: it notes its version in "started.txt" of its current folder
   when started, and with "--stay" keeps running until it is ended. */
#include <stdio.h>
#include <string.h>
#include <unistd.h>

int main(int argc, char **argv)
{
    FILE *f = fopen("started.txt", "a");
    if (f) {
        fprintf(f, "%s\n", PROBE_VERSION);
        fclose(f);
    }
    if (argc > 1 && strcmp(argv[1], "--stay") == 0) {
        for (;;)
            pause();
    }
    return 0;
}
