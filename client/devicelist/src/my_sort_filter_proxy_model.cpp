/*
 * Filters a tree by the text of childless rows only, keeping every row that has children.
 */
#include "devicelist/my_sort_filter_proxy_model.h"

MySortFilterProxyModel::MySortFilterProxyModel(QObject* parent) : QSortFilterProxyModel(parent) {
  setSortRole(258);
  setFilterRole(Qt::DisplayRole);
  setFilterCaseSensitivity(Qt::CaseSensitive);
  setFilterKeyColumn(0);
}

bool MySortFilterProxyModel::filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const {
  const QModelIndex index = sourceModel()->index(sourceRow, 0, sourceParent);
  // Rejecting a parent would hide its matching children too; it therefore stays even when none
  // match.
  if (sourceModel()->rowCount(index) > 0) return true;
  return QSortFilterProxyModel::filterAcceptsRow(sourceRow, sourceParent);
}
