#pragma once

// Makes the robot's and its weapons' components known to content.
void registerRobotTypes();
