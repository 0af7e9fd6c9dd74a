/*
 * Works out which item indices belong to which page of a list. Callers pass and receive page
 * numbers that start at 1, while m_currentPage and indicesOf count from 0.
 */
#include "liveview/page_turn_manager.h"

#include <algorithm>

PageTurnManager::PageTurnManager(QObject* parent) : QObject(parent) {}

int PageTurnManager::getPageCount() const {
  if (m_pageSize <= 0) return 0;
  // Rounds up so that a part-filled page counts: 10 items at 4 per page give (10 + 3) / 4 = 3
  // pages.
  return (m_totalCount + m_pageSize - 1) / m_pageSize;
}

bool PageTurnManager::hasNextPage() const { return m_currentPage + 1 < getPageCount(); }

bool PageTurnManager::hasPreviousPage() const { return m_currentPage > 0; }

QList<int> PageTurnManager::indicesOf(int page) const {
  QList<int> out;
  if (page < 0 || page >= getPageCount()) return out;
  const int first = page * m_pageSize;
  // The last page may be short: with 10 items at 4 per page, page 2 yields 8 and 9.
  const int end = std::min((page + 1) * m_pageSize, m_totalCount);
  for (int i = first; i < end; ++i) out.append(i);
  return out;
}

QList<int> PageTurnManager::getCurrentPageIndices() const { return indicesOf(m_currentPage); }

QList<int> PageTurnManager::getNextPageIndices() const {
  return hasNextPage() ? indicesOf(m_currentPage + 1) : QList<int>();
}

QList<int> PageTurnManager::getPreviousPageIndices() const {
  return hasPreviousPage() ? indicesOf(m_currentPage - 1) : QList<int>();
}

QList<int> PageTurnManager::getPageIndices(int pageNumber) const {
  if (pageNumber < 1 || pageNumber > getPageCount()) return {};
  return indicesOf(pageNumber - 1);
}

int PageTurnManager::getPageOfIndex(int index) const {
  if (index < 0 || index >= m_totalCount || m_pageSize <= 0) return -1;
  return index / m_pageSize + 1;
}

void PageTurnManager::setCurrentPage(int pageNumber) {
  const int count = getPageCount();
  if (pageNumber < 1 || pageNumber > count) return;
  m_currentPage = pageNumber - 1;
  emit signalUpdatePageInfo(pageNumber, count);
}

void PageTurnManager::setPageSize(int size) {
  if (size < 1 || size > 64) return;
  m_pageSize = size;
  // Keeps the current page in range after a resize. Without items, last is -1, and the second
  // check brings the page back to 0.
  const int last = getPageCount() - 1;
  if (m_currentPage > last) m_currentPage = last;
  if (m_currentPage < 0) m_currentPage = 0;
}
