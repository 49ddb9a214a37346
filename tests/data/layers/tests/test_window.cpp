#include <QTest>

#include "scripted_responder.h"
#include "shell/ui/frmmain.h"
#include "tools/commands.h"
