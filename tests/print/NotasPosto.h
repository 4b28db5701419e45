#pragma once
#include "platform/Resultado.h"
#include "print/RotinasImpressao.h"

#include <QHash>
#include <QString>
#include <QStringList>

namespace kvtest {

// A sale point's notes of its first prints as the program keeps them: the last word said of
// each document ("cc<IdCC>" for a receipt), gone once crossed out (marked, or held by another
// print). Installed as the diary while that sale point prints.
struct NotasPosto {
    QHash<QString, QString> palavras;

    void instala() { Brel2004Rotinas::Diario() = diario(); }
    // Its words as a diary, to install or to call from another.
    Brel2004Rotinas::DiarioTrabalhos diario()
    {
        Brel2004Rotinas::DiarioTrabalhos d;
        const auto diz = [this](const char* palavra) {
            return [this, palavra](const QStringList& ids) {
                for (const QString& id : ids) palavras[id] = QString::fromLatin1(palavra);
            };
        };
        const auto risca = [this](const QStringList& ids) {
            for (const QString& id : ids) palavras.remove(id);
        };
        d.aReservar = [f = diz("reservado")](const QStringList& ids) { return f(ids), platform::Resultado(); };
        d.aEntregar = [f = diz("entregue")](const QStringList& ids) { return f(ids), platform::Resultado(); };
        d.saiu = diz("saiu");
        d.naoSaiu = diz("naoSaiu");
        d.livre = risca;
        d.marcado = risca;
        d.devido = [this](qint32 documento) { return deve(documento < 0 ? QStringLiteral("cc%1").arg(-documento) : QString::number(documento)); };
        return d;
    }
    // This sale point claimed the original and it never came out.
    bool deve(const QString& id) const
    {
        const QString p = palavras.value(id);
        return p == u"reservado" || p == u"entregue" || p == u"naoSaiu";
    }
};

} // namespace kvtest
