#pragma once
#include "base/DefinicoesAssinatura.h"
#include "crypto/clsRSACrypto.h"
#include "documents/clsCertificarDoc.h"
#include "fiscal/RegistoEmpresa.h"

#include <QList>
#include <stdexcept>

namespace kvtest {

// Rows of the company's register as the program writes them: numbers de to ate of the series,
// each signed with the company's key (the process's signer) and chained onto the one before,
// the first onto `anterior` (the signature of the number before it; empty to start a series).
// total: the total of each (a different one gives another document with the same number).
inline QList<RegistoEmpresa::Entrada> registoAssinado(const QString& empresa, qint32 tipo, const QString& serie, qint32 de, qint32 ate,
                                                      QString anterior, const QString& posto = QStringLiteral("outro:posto"),
                                                      const QString& total = QStringLiteral("1"))
{
    clsRSACrypto rsa = DefinicoesAssinatura::Assinante();
    QList<RegistoEmpresa::Entrada> out;
    for (qint32 n = de; n <= ate; ++n) {
        const QString texto = clsCertificarDoc::TextoAssinatura(QStringLiteral("2024-05-02"), QStringLiteral("2024-05-02T10:00:00"),
                                                                serie + u'/' + QString::number(n), total, anterior);
        const auto assinatura = rsa.AssinaturaRSA(texto);
        if (!assinatura) throw std::runtime_error("not signed: " + assinatura.resultado().texto().toStdString());
        const QString a = assinatura->trimmed();
        out << RegistoEmpresa::Entrada{empresa, tipo, serie, n, QStringLiteral("2024-05-02"), total, posto, RegistoEmpresa::resumo(a, texto), a, texto, {}, {}};
        anterior = a;
    }
    return out;
}

} // namespace kvtest
