#pragma once
#include "print/report/Controlo.h"

#include <QSet>

namespace report {

// Summary kinds and functions, numbered as the layouts set them.
enum class TipoSumario { Nenhum = 0, Geral = 1, Pagina = 2, Grupo = 3, ContaPaginas = 4 };
enum class FuncaoSumario { Soma = 0, Media = 1, Conta = 2, Minimo = 3, Maximo = 4, ContaDistinta = 11 };
enum class SumarioCorrido { Nenhum = 0, Grupo = 1, Todos = 2 };

struct Acumulador {
    double soma = 0, minimo = 0, maximo = 0;
    long long n = 0;
    QSet<QString> distintos; // ContaDistinta: the values met, as text
    void junta(double v);
    double valor(FuncaoSumario f) const;
};

// A bound text: its value from DataField (or Text), printed through OutputFormat (the
// positive;negative;zero masks of platform::Format). As a summary (SummaryType) it prints
// the function of its DataField over the rows of its group, page or report; a running
// summary (SummaryRunning) in the detail prints the value so far. SummaryType 4 prints the
// page number when running over all, else the page count.
class Field : public Controlo {
public:
    Field() : Controlo(QStringLiteral("Field")) {}
    QString DataField, Text, OutputFormat;
    QVariant DataValue;
    TipoSumario SummaryType = TipoSumario::Nenhum;
    FuncaoSumario SummaryFunc = FuncaoSumario::Soma;
    SumarioCorrido SummaryRunning = SumarioCorrido::Nenhum;
    QString SummaryGroup;

    bool setProperty(const QString& nome, const QVariant& valor) override;
    QVariant property(const QString& nome) const override;
    void Liga(Relatorio& rel) override;
    platform::Resultado Prepara(Relatorio& rel) override;
    double AlturaFinal() const override { return altura_; }
    void Coloca(Disposicao& d) const override;

    bool eSumario() const { return SummaryType != TipoSumario::Nenhum || SummaryRunning != SumarioCorrido::Nenhum; }
    bool ePagina() const { return SummaryType == TipoSumario::ContaPaginas; }
    Acumulador acumulado;

private:
    double altura_ = 0;
};

} // namespace report
