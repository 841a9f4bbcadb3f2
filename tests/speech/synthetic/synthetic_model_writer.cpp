// Writes a synthetic model file, for trying the engine by hand:
//   synthetic_model_writer OUT.bin [f32|f16|q8_0|q5_0|q5_1|q4_0|q4_1] [seed]
#include "synthetic/synthetic_model.h"

#include <cstdio>
#include <cstdlib>
#include <string_view>

int main(int argc, char **argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s OUT.bin [f32|f16|q8_0|q5_0|q5_1|q4_0|q4_1] [seed]\n", argv[0]);
        return 2;
    }
    speech::synthetic::ModelRecipe recipe;
    if (argc > 2) {
        const std::string_view type = argv[2];
        bool known = false;
        // Each listed code is turned into a type, and a type whose name matches the argument
        // replaces the default F16. Any other name ends with status 2.
        for (int code : {0, 1, 2, 3, 6, 7, 8}) {
            const auto t = speech::tensorTypeFromCode(code);
            if (t && speech::tensorTypeName(*t) == type) {
                recipe.matrixType = *t;
                known = true;
            }
        }
        if (!known) {
            std::fprintf(stderr, "unknown type %s\n", argv[2]);
            return 2;
        }
    }
    // Read in base 10; text that is not a number gives 0.
    if (argc > 3)
        recipe.seed = std::strtoull(argv[3], nullptr, 10);
    // Status 0 when written, 1 when the file cannot be written, 2 for bad arguments.
    return speech::synthetic::writeModel(recipe, argv[1]) ? 0 : 1;
}
