#include "engine/calc.h"

#include <QString>  // runs up
#include <vector>

#include "../planning/mixer.h"  // runs up
#include "engine/model.h"
#include "model.h"
#include "platform/numtext.h"
#include "shell/fileio.h"  // runs up
