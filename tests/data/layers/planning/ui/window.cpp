#include "planning/ui/window.h"

#include <QtCharts/QChart>

#include "feeds/ui/picker.h"
#include "output/ui/frmprint.h"
#include "planning/mixer.h"
#include "shell/ui/frmmain.h"  // runs up
