#pragma once
// PageTurnManager: the video grid's paging model.
//
// The grid's 64 pane indices are cut into consecutive pages of the page size
// (1 to 64, 9 at first); only the last page can be shorter. The current page
// is kept counted from 0, every page number crossing the interface counts
// from 1. setCurrentPage reports each accepted page through
// signalUpdatePageInfo (also when it did not change); setPageSize never does.
#include <QList>
#include <QObject>

class PageTurnManager : public QObject {
  Q_OBJECT
 public:
  explicit PageTurnManager(QObject* parent = nullptr);

  int getPageCount() const;
  bool hasNextPage() const;
  bool hasPreviousPage() const;
  QList<int> getCurrentPageIndices() const;
  QList<int> getNextPageIndices() const;
  QList<int> getPreviousPageIndices() const;
  QList<int> getPageIndices(int pageNumber) const;
  int getPageOfIndex(int index) const;
  void setCurrentPage(int pageNumber);
  void setPageSize(int size);

  int pageSize() const { return m_pageSize; }
  // The current page counted from 0.
  int currentPage() const { return m_currentPage; }

 signals:
  void signalUpdatePageInfo(int currentPage, int pageCount);

 private:
  QList<int> indicesOf(int page) const;

  int m_pageSize = 9;
  int m_currentPage = 0;
  int m_totalCount = 64;
};
