#pragma once
// Registers the commands the editor had before the palette: the menu's entries, the editing
// keys and the data checks. The palette lists them; their keys stay bound where they were.

class CommandPalette;
class MainCubit;
class MainWidget;

void registerAppCommands(CommandPalette& palette, MainCubit& mainCubit, MainWidget& window);
