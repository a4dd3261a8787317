#include "corvale/window/list_model.h"

namespace corvale {

void ListModelBase::bump()
{
    ++m_revision;
    Q_EMIT revisionChanged();
}

} // namespace corvale
