/*
 * Both helpers reach application-wide state, the running application object and the wait cursor,
 * and treat a missing object as nothing to do.
 */
#include "cpfq_app_access.h"

#include "core_msg.h"
#include "gui_forms.h"
#include "sys_ui.h"

std::string cpfq_project_directory() {
  const ZWI_APP* app = dynamic_cast<ZWI_APP*>(afcq_get_app());
  if (app == nullptr || app->get_current_project() == nullptr) return std::string();
  return app->get_current_project()->get_directory();
}

void cpfq_prompt_over_wait_cursor(MSG_O* msg) {
  if (msg == nullptr) return;
  AFCQ_WAIT_CURSOR::end();
  msg->prompt();
  AFCQ_WAIT_CURSOR::begin();
  delete msg;
}
