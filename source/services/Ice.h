#pragma once

#include <array>
#include <cstdint>
#include <vector>

// The ICE block cipher (64-bit blocks): level 0 is Thin-ICE (8 rounds, 64-bit
// key), level n runs 16·n rounds with a key of 64·n bits.
class TIceCipher {
public:
    explicit TIceCipher(int level);
    ~TIceCipher();

    // key holds 8 bytes for levels 0 and 1, 8·level bytes above.
    void SetKey(const uint8_t *key);
    int KeySize() const { return 8 * FSize; }
    void EncryptBlock(const uint8_t in[8], uint8_t out[8]) const;
    void DecryptBlock(const uint8_t in[8], uint8_t out[8]) const;

private:
    using TSubkey = std::array<uint32_t, 3>;
    void buildSchedule(uint16_t kb[4], int first, const int *rotations);
    uint32_t round(uint32_t half, const TSubkey &subkey) const;

    int FSize;
    int FRounds;
    std::vector<TSubkey> FSchedule;
};
