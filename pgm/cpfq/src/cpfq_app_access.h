// What the conversion window's parts ask of the application around them.
#pragma once

#include <string>

class MSG_O;

// The current project's directory; empty without an application or a project.
std::string cpfq_project_directory();

// Shows a catalog message as a prompt with the wait cursor lifted while it
// shows, and deletes it; a null message shows nothing.
void cpfq_prompt_over_wait_cursor(MSG_O* msg);
