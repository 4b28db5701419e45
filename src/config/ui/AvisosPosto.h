#pragma once
#include "base/RotinasDialogos.h"
#include "config/clsPostoVenda.h"

// The lines a settings file's read passed over, told to the operator in the error dialog (and
// the error log) one notice each, as the sale point has always told them.
inline void MostraLinhasIgnoradas(const QList<clsPostoVenda::LinhaIgnorada>& linhas)
{
    for (const clsPostoVenda::LinhaIgnorada& l : linhas)
        DV2004RotinasBase::MostraErro(QStringLiteral("CARREGAR LINHAS DE CONFIGURAÇÃO"), l.numero, l.texto);
}
