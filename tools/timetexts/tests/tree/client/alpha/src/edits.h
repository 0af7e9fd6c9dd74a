// A page whose time edits are members, declared here.
class QDateTimeEdit;
class QLineEdit;

class Page {
  QDateTimeEdit* m_when = nullptr;
  QLineEdit* m_name = nullptr;
  QString request() const;
};
