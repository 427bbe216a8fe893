// Reads "rgb R G B" or "lab L A B" lines and prints the conversion of each, for comparisons
// with other implementations.

#include "compose/LabColour.h"

#include <cstdio>
#include <cstring>

int main() {
    char kind[8];
    double u, v, w;
    while (std::scanf("%7s %lf %lf %lf", kind, &u, &v, &w) == 4) {
        double a, b, c;
        if (std::strcmp(kind, "rgb") == 0)
            RgbToLab(u, v, w, a, b, c);
        else
            LabToRgb(u, v, w, a, b, c);
        std::printf("%.17g %.17g %.17g\n", a, b, c);
    }
    return 0;
}
