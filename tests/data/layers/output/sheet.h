#pragma once

#include "feeds/feedimport.h"    // runs up
#include "output/ui/frmprint.h"  // runs up
#include "planning/mixer.h"      // runs up
#include "platform/csv.h"
