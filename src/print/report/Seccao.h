#pragma once
#include "print/report/Controlo.h"

#include <functional>
#include <memory>
#include <vector>

namespace report {

enum class TipoSeccao { CabecalhoRelatorio, CabecalhoPagina, CabecalhoGrupo, Detalhe, RodapeGrupo, RodapePagina, RodapeRelatorio };

// One band of the report and its controls (owned). Heights in twips.
// NewPage: 0 none, 1 before, 2 after, 3 before and after. A group header groups on
// DataField; with RepeatStyle 1 it prints again at the top of each page its group goes
// on to, and IsRepeating tells its events so.
class Seccao {
public:
    Seccao(TipoSeccao tipo, QString nome) : Name(std::move(nome)), tipo_(tipo) {}
    TipoSeccao tipo() const { return tipo_; }

    QString Name;
    double Height = 0;
    bool Visible = true;
    bool CanGrow = true;
    int NewPage = 0;
    QString DataField;
    int RepeatStyle = 0;
    bool KeepTogether = true;
    bool IsRepeating() const { return repetido_; }
    // Detail only: its rows in ColumnCount columns over the print width, ColumnSpacing twips
    // apart. ColumnDirection 0 fills a column down the page before the next one; 1 puts rows
    // side by side, then goes down. Other sections span the whole width, below the columns.
    int ColumnCount = 1;
    int ColumnDirection = 0;
    double ColumnSpacing = 0;

    // Events: Format before the section is measured (controls hold the row's values and
    // may be changed), BeforePrint once it has its place.
    std::function<void(Seccao&)> Format, BeforePrint;

    // Adds a control created by class name (see CriaControlo); null for an unknown class.
    Controlo* AddControl(const QString& classe, const QString& nome = {});
    Controlo* Control(const QString& nome) const; // by name, case ignored; null when absent
    Controlo* Control(int i) const { return controlos_.at(size_t(i)).get(); }
    int ControlCount() const { return int(controlos_.size()); }
    template <class T> T* Add(const QString& nome = {})
    {
        auto c = std::make_unique<T>();
        c->Name = nome;
        T* r = c.get();
        controlos_.push_back(std::move(c));
        return r;
    }

    bool setProperty(const QString& nome, const QVariant& valor);
    QVariant property(const QString& nome) const;

private:
    friend class Relatorio;
    TipoSeccao tipo_;
    bool repetido_ = false;
    std::vector<std::unique_ptr<Controlo>> controlos_;
};

} // namespace report
