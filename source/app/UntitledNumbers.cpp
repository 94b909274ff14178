/*
 * Marks used numbers as bits, where bit i stands for number i+1.
 */
#include "app/UntitledNumbers.h"

int TUntitledNumbers::Allocate()
{
    int index = 0;
    while (index < FBits.size() && FBits.testBit(index))
        ++index;
    // With 32 bits all set, index reaches 32; the array grows to 64 and number 33 is returned.
    if (index >= FBits.size())
        FBits.resize(FBits.size() + 32); // grows by a word at a time
    FBits.setBit(index);
    return index + 1;
}

void TUntitledNumbers::Release(int number)
{
    const int index = number - 1;
    if (index >= 0 && index < FBits.size())
        FBits.clearBit(index);
}

bool TUntitledNumbers::IsUsed(int number) const
{
    const int index = number - 1;
    return index >= 0 && index < FBits.size() && FBits.testBit(index);
}
