#pragma once
// Scripted-play expectations on the settings store and the analytics record.

void registerAppScriptActions();
