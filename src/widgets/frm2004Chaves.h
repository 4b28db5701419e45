#pragma once
#include "widgets/VistaGrelha.h"

#include <QComboBox>
#include <QDialog>
#include <QPushButton>
#include <QRadioButton>

namespace widgets {

class GrelhaDV;

// The sort dialog (frm2004Ordenar, "Ordenar Colunas") and the group dialog (frm2004Agrupar,
// "Definir Grupos"): up to four columns, each ascending or descending, as the grid's sort or
// group keys. "&Aplicar" replaces the grid's keys (a column chosen by its title: the first
// column of that title) and the grid sorts or groups itself again; "Limpar" puts every row
// back to "(Nenhum)"; "Cancelar" leaves the keys alone. Set grid, call exec(), read ok.
class frm2004Chaves : public QDialog {
    Q_OBJECT
public:
    enum class Modo { Ordenar, Agrupar };
    explicit frm2004Chaves(Modo modo, QWidget* parent = nullptr);

    GrelhaDV* grid = nullptr;
    bool ok = false;
    bool Grupos = false; // never set: the callers then open every group

    int exec() override;
    void Carregar();
    void Aplicar();
    void Limpar();

    QComboBox* cbField(int i) const { return campos_[i]; }
    QRadioButton* OptOrd(int i) const { return sentidos_[i]; } // 2i ascending, 2i + 1 descending
    QPushButton* botao(int i) const { return botoes_[i]; }
    Modo modo() const { return modo_; }

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    QList<ChaveVista>& chaves();
    Modo modo_;
    QComboBox* campos_[4];
    QRadioButton* sentidos_[8];
    QPushButton* botoes_[3];
};

class frm2004Ordenar : public frm2004Chaves {
public:
    explicit frm2004Ordenar(QWidget* parent = nullptr) : frm2004Chaves(Modo::Ordenar, parent) {}
};

class frm2004Agrupar : public frm2004Chaves {
public:
    explicit frm2004Agrupar(QWidget* parent = nullptr) : frm2004Chaves(Modo::Agrupar, parent) {}
};

} // namespace widgets
