#include <QCoreApplication>  // runs up
#include <nlohmann/json.hpp>

#include "engine/ui/document.h"  // runs up
#include "shell/designfile.h"
#include "tools/commands.h"
