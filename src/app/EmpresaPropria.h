#pragma once
#include "platform/Resultado.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

namespace db {
class Connection;
}

// A shop's own company, made by `kravelo --nova-empresa`: the structure and configuration the
// demo is made of, without the demo's rows, with the shop's name, NIF and address, its
// supervisor and the validation codes the AT gave its series.
namespace EmpresaPropria {

struct Dados {
    QString nome, nif, morada, codigoPostal, localidade;
    QString supervisor = QStringLiteral("ADMIN"); // the first operator's code
    QString nomeSupervisor;
    QString senha; // as typed; never stored as it is
    // Document type code ("FS") and the validation code the AT gave its series A.
    QList<QPair<QString, QString>> series;
};

// Why these data cannot make a company (Portuguese, one reason a line); empty when they can.
QString Recusa(const Dados& d);

// Why these types and validation codes cannot be series (one type each, a known type, a code in
// the AT's form, no code twice); empty when they can.
QString RecusaSeries(const QList<QPair<QString, QString>>& series);

// The document types of the configuration that sign (and so need a validation code of the AT).
QStringList TiposComSerie();

// Makes the company on an open, empty connection: the structure (unless estrutura is false:
// a database that has it and no company rows yet), the configuration, then the shop's own
// rows, all in one unit (nothing is left on failure). Data that cannot make a company are
// refused with Recusa's reasons; an engine's failure keeps the kind the connection gave it.
platform::Resultado Criar(db::Connection& cn, const Dados& d, bool estrutura = true);

// The types d leaves without a validation code (they issue nothing until they have one).
QStringList TiposSemCodigo(const Dados& d);

} // namespace EmpresaPropria
