#pragma once
#include "config/Cls2004Empresa.h"

#include <QString>

namespace kvtest {

// The company as a certified Portuguese one for a test's life (its licence country and
// certification phrase), as it was afterwards; a signature text and what a page prints of it.
class EmpresaCertificada {
public:
    EmpresaCertificada() : pais_(config::empresa().LicencaPais), frase_(config::empresa().CertificadoMapa())
    {
        config::empresa().LicencaPais = QStringLiteral("PT");
        config::empresa().setCertificadoMapa(QStringLiteral("Processado por programa certificado no.0000/AT"));
    }
    ~EmpresaCertificada()
    {
        config::empresa().LicencaPais = pais_;
        config::empresa().setCertificadoMapa(frase_);
    }
    EmpresaCertificada(const EmpresaCertificada&) = delete;
    EmpresaCertificada& operator=(const EmpresaCertificada&) = delete;

    static QString Assinatura() { return QStringLiteral("Ab3defghijKlmnopqrstUvwxyz0123X56789abcdefghij"); }
    // The signature's four characters and the phrase, as the page prints them.
    static QString Legal()
    {
        const QString a = Assinatura();
        return QString(a[0]) + a[10] + a[20] + a[30] + QStringLiteral("-Processado por programa certificado no.0000/AT");
    }

private:
    QString pais_, frase_;
};

} // namespace kvtest
