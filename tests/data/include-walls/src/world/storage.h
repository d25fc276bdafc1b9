/*
 * Declares Storage() and passes core.h on to its includers.
 */
#pragma once
#include "core/core.h"
int Storage();
