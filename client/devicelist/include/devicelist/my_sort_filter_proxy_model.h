#pragma once
// MySortFilterProxyModel: the playback device tree's filter. A row with
// children (roots, groups with devices, devices with channels) always stays;
// a leaf stays when its text contains the filter text (case-sensitive).
// The sort role is 258 (the IPv4 number of a device key).
#include <QSortFilterProxyModel>

class MySortFilterProxyModel : public QSortFilterProxyModel {
  Q_OBJECT
 public:
  explicit MySortFilterProxyModel(QObject* parent = nullptr);

 protected:
  bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;
};
