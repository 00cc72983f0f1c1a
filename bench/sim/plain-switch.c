/* A plain switch interpreter of the teaching processor, the yardstick for the run
 * loop: one fetch, one switch on the operation and the register number read from the
 * byte, an instruction limit and the halt test; no breakpoint test, no stop flag.
 * Usage: plain-switch IMAGE.HEX STEPS   prints the registers and ports as
 * brimsel-cli run does, so the two can be compared. */
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static uint8_t mem[4096];
static uint16_t R[16], P[16];

static int hexval(const char* s, int n) {
    int v = 0;
    for (int i = 0; i < n; ++i) {
        const char c = s[i];
        v = v * 16 + (c <= '9' ? c - '0' : (c | 32) - 'a' + 10);
    }
    return v;
}

static void load(const char* path) {
    FILE* f = fopen(path, "r");
    if (!f) {
        perror(path);
        exit(2);
    }
    memset(mem, 0xFF, sizeof mem);
    char line[600];
    while (fgets(line, sizeof line, f)) {
        if (line[0] != ':' || hexval(line + 7, 2) != 0) continue;
        const int count = hexval(line + 1, 2), address = hexval(line + 3, 4);
        for (int i = 0; i < count; ++i) mem[(address + i) & 0xFFF] = (uint8_t)hexval(line + 9 + 2 * i, 2);
    }
    fclose(f);
}

int main(int argc, char** argv) {
    if (argc < 3) {
        fprintf(stderr, "usage: %s IMAGE.HEX STEPS\n", argv[0]);
        return 2;
    }
    load(argv[1]);
    const unsigned long long steps = strtoull(argv[2], NULL, 10);
    int halt = 0;
    for (unsigned long long k = 0; k < steps && !halt; ++k) {
        const uint16_t a = (uint16_t)(R[0] + 1);
        R[0] = a;
        const uint8_t b = mem[a & 0xFFF];
        const unsigned n = b & 15u;
        switch (b >> 4) {
        case 0:
            R[0] = (uint16_t)(a + 2);
            R[n] = (uint16_t)(mem[(a + 1) & 0xFFF] << 8 | mem[(a + 2) & 0xFFF]);
            break;
        case 1: R[n] = 0; break;
        case 2: R[1] &= R[n]; break;
        case 3: R[1] |= R[n]; break;
        case 4: R[1] = (uint16_t)(R[1] + R[n]); break;
        case 5: R[n] = R[1]; break;
        case 6: R[n] = (uint16_t)(R[n] << 1 | (n == 6 ? R[4] >> 15 : 0)); break;
        case 7: R[n] = (uint16_t)(R[n] >> 1 | (R[n] & 0x8000u)); break;
        case 8: R[n] = (uint16_t)(R[n] + 1); break;
        case 9: R[n] = (uint16_t)(R[n] - 1); break;
        case 10: R[n] = (uint16_t)~R[n]; break;
        case 11: if (!(R[5] & 0x8000u)) R[0] = (uint16_t)(a + R[n] - 1); break;
        case 12: if (R[5]) R[0] = (uint16_t)(a + R[n] - 1); break;
        case 13: R[1] = P[n]; break;
        case 14: P[n] = R[1]; break;
        default:
            if (b == 0xF3) {
                const uint32_t p = (uint32_t)R[3] * R[4];
                R[4] = (uint16_t)p;
                R[1] = (uint16_t)(p >> 16);
            } else {
                R[0] = (uint16_t)(a - 1);
                halt = 1;
            }
        }
    }
    const char* digits = "0123456789ABCDEF";
    for (int i = 0; i < 16; ++i) printf("%sR%c=%u", i ? " " : "", digits[i], R[i]);
    printf("\n");
    for (int i = 0; i < 16; ++i) printf("%sP%c=%u", i ? " " : "", digits[i], P[i]);
    printf("\nhalt=%d\n", halt);
    return 0;
}
