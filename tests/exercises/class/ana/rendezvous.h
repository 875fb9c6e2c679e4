/* Two checks of a class, proven side by side: each program leaves its mark
 * in $CLASS_RENDEZVOUS and waits (8 s at most) for the other's. Run one
 * after the other, the first never sees the second and fails. */
#include <dirent.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>

static int marks(const char *folder)
{
    int count = 0;
    DIR *dir = opendir(folder);
    for (struct dirent *entry; dir && (entry = readdir(dir));)
        count += entry->d_name[0] != '.';
    if (dir)
        closedir(dir);
    return count;
}

static int meet_classmate(const char *name)
{
    const char *folder = getenv("CLASS_RENDEZVOUS");
    char path[4096];
    snprintf(path, sizeof path, "%s/%s", folder ? folder : ".", name);
    FILE *mark = fopen(path, "w");
    if (mark)
        fclose(mark);
    for (int tries = 0; tries < 800; tries++) {
        if (marks(folder ? folder : ".") >= 2)
            return 1;
        struct timespec pause = {0, 10 * 1000000L};
        nanosleep(&pause, NULL);
    }
    return 0;
}
