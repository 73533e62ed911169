#pragma once
// The window's command table: every command the editor has, with its key, registered here
// once. The menu, the palette, the key sheet, the key bindings and the README's key table
// are all drawn from it.

class CommandRegistry;
class MainCubit;
class MainWidget;

// Fills `commands` for `window`, whose parts (panels aside, which come with the first project)
// exist by now.
void registerAppCommands(CommandRegistry& commands, MainCubit& mainCubit, MainWidget& window);
