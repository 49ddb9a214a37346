#pragma once

#include <QWidget>

#include "engine/model.h"  // runs up
#include "platform/codepage.h"
#include "platform/ui/twips.h"
#include "ui/celleditor.h"
