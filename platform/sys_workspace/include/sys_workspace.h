// sys_workspace: the current project object of the suite's workspace.
#pragma once

class PROJ_DYN_IMPL {
 public:
  virtual ~PROJ_DYN_IMPL() = default;
  // Tells the project that its settings changed (after an accepted device
  // and pin options sheet); the project refreshes what depends on them.
  virtual void settings_changed() { ++m_settings_changes; }
  int get_settings_changes() const { return m_settings_changes; }

 private:
  int m_settings_changes = 0;
};

// Exported by name: the current project object, or null.
extern "C" PROJ_DYN_IMPL* proj_dyn_impl_get_current();
typedef PROJ_DYN_IMPL* (*PROJ_DYN_IMPL_GET_CURRENT_FN)();
// Makes `project` (not owned; null: none) the current project.
extern "C" void proj_dyn_impl_set_current(PROJ_DYN_IMPL* project);
