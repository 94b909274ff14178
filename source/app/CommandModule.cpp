#include "app/CommandModule.h"

TdmCom::TdmCom(QObject *parent)
    : QObject(parent)
{
    setObjectName(QStringLiteral("dmCom"));
    dmCom = this;
}

TdmCom::~TdmCom()
{
    if (dmCom == this)
        dmCom = nullptr;
}
