// Created <@date>

#include <iostream>

int main(int argc, char *argv[])
{
    // Prints a greeting; endl adds the newline and flushes the stream.
    std::cout << "Hello" << std::endl;
    return 0;
}
