// Defines one global integer, zero at start, and nothing more.
int x;
