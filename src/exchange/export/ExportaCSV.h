#pragma once
#include <QList>
#include <QString>
#include <functional>

#include "platform/Resultado.h"

class QAbstractItemModel;

// Rows of a grid's model written to a delimited text file: Windows-1252, lines ended by
// CR LF, the file made anew. The visible columns go in the order given; a column whose
// caption ends in "(T)" (any case) is a text column and its values are always quoted;
// any other value is quoted only when it holds the separator, a quote or a line break
// (RFC 4180), and a quote inside a quoted value is doubled.
namespace ExportaCSV {

struct Coluna {
    QString caption; // as the grid holds it
    int indice = 0;  // the model's column
    bool visivel = true;
};

struct Opcoes {
    QString separador = QStringLiteral(";"); // trimmed before use; may be empty
    bool semCabecalhos = false;
    int maximo = -1; // rows to write at most; -1 all
};

// The grid's visible columns from a model's horizontal header.
QList<Coluna> ColunasDoModelo(const QAbstractItemModel& m, const std::function<bool(int)>& visivel = {});

// A value as it goes into the file: regional settings, blanks trimmed.
QString TextoCampo(const QVariant& v);
// A field as written: quoted when it is a text column or RFC 4180 asks for it.
QString Campo(const QString& valor, bool colunaTexto, const QString& separador);
bool ColunaTexto(const QString& caption);

// Done once the whole file was written; the disk's failure otherwise (the earlier file whole,
// the system's words apart). progresso gets the whole percentage of rows written after each row.
platform::Resultado GerarFicheiro(const QAbstractItemModel& m, const QList<Coluna>& colunas, const QString& caminho, const Opcoes& o,
                                  const std::function<void(int)>& progresso = {});

} // namespace ExportaCSV
