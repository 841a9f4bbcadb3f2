/*
 * Runs checks::runParlio with the program's arguments and returns its result.
 */
#include "checks/entry.h"

int main(int argc, char **argv)
{
    return checks::runParlio(argc, argv);
}
