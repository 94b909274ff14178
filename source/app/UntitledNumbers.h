#pragma once

#include <QBitArray>

// Numbers of untitled documents ("noname1", "noname2"...): the lowest free number
// is handed out, so closing "noname2" makes 2 the next one again.
class TUntitledNumbers {
public:
    // Returns the lowest number (from 1) not in use and marks it used.
    int Allocate();
    // Frees a number; numbers never handed out are ignored.
    void Release(int number);
    bool IsUsed(int number) const;

private:
    QBitArray FBits;
};
