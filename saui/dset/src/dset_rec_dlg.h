// The Recommendations dialog: the store's recommendations for the
// variables a device change touched, followed through the recommendations
// they carry, offered with a check box per row and written on OK.
#pragma once

#include <QItemDelegate>
#include <QStandardItemModel>

#include <list>
#include <vector>

#include "assign_db.h"
#include "gui_forms.h"

class QCheckBox;
class QTableView;

class DSET_REC_DLG_CHECKBOX_DELEGATE : public QItemDelegate {
  Q_OBJECT

 public:
  explicit DSET_REC_DLG_CHECKBOX_DELEGATE(QObject* parent = nullptr) : QItemDelegate(parent) {}
  ~DSET_REC_DLG_CHECKBOX_DELEGATE() override;
  void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                            const QModelIndex& index) const override;
  // The check box's rectangle in a cell: a strip about 16 pixels wide,
  // centred.
  static QRect check_box_rect(const QRect& cell);
};

typedef std::list<ACF_MGR_INPUT_PARAMETERS> DSET_REC_LIST;

class DSET_REC_DLG : public AFCQ_DIALOG {
  Q_OBJECT

 public:
  explicit DSET_REC_DLG(QWidget* parent);
  ~DSET_REC_DLG() override;

  // Gathers the recommendations for the changed variables; true when some
  // are to be offered.
  bool collect_recommendations(const std::vector<ACF_VARIABLE_TYPE_ENUM>* changed);
  // Writes every offered recommendation without asking.
  void apply_recommendations();

  const DSET_REC_LIST& accept_list() const { return m_accept_list; }
  const DSET_REC_LIST& conflict_list() const { return m_conflict_list; }
  const DSET_REC_LIST& duplicate_list() const { return m_duplicate_list; }
  const DSET_REC_LIST& same_list() const { return m_same_list; }
  QTableView* table_view() const { return m_table_view; }

 public slots:
  void accept() override;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void setup_form();
  void fill_table();
  void append_row(const ACF_MGR_INPUT_PARAMETERS& entry, const char* mark);
  DSET_REC_LIST merge_recommendations(DSET_REC_LIST* target, const DSET_REC_LIST* additions, bool move_conflicts);
  void add_cascaded_recommendations(DSET_REC_LIST* top, const DSET_REC_LIST* level);
  DSET_REC_LIST recommendations_of(const ACF_MGR_INPUT_PARAMETERS& entry) const;

  QTableView* m_table_view = nullptr;
  QCheckBox* m_always_check = nullptr;
  QStandardItemModel* m_model;
  DSET_REC_LIST m_accept_list;
  DSET_REC_LIST m_conflict_list;
  DSET_REC_LIST m_duplicate_list;
  DSET_REC_LIST m_same_list;
  DSET_REC_DLG_CHECKBOX_DELEGATE* m_checkbox_delegate;
};
