/*
 * The component has no fields or operations to register by name.
 */
#include "game/firstperson/CommonOnScreenControl.h"

#include "engine/core/Describe.h"

void CommonOnScreenControl::describe(engine::Describe<CommonOnScreenControl>&) {}
