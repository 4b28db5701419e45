#pragma once
#include "print/fixed/GrelhaLayout.h"
#include "print/fixed/cls2004EditCampos.h"
#include "print/fixed/cls2004EditElemento.h"
#include "print/layouts/Cls07EditObj.h"

#include <QDialog>
#include <memory>
#include <vector>

class QComboBox;
class QLabel;
class QListWidget;
class CanvasLayout;
namespace db { class Connection; }

// The designer of the configurable print maps (table Modelos, map type 1): the map's bands
// and elements drawn on a page canvas, each element dragged into place with the pointer, new
// ones bound to a field of the catalogue, and the map saved back whole in one statement.
// Supervisors only (the opener checks).
class frmDesenhoMapa : public QDialog {
    Q_OBJECT
public:
    frmDesenhoMapa(db::Connection* cn, QWidget* parent = nullptr);
    ~frmDesenhoMapa() override;

    // Loads the map of that code; false with the reason shown.
    bool Abre(const QString& codigo);
    // The selected catalogue field as a new element of the page header, below its last one.
    void AdicionaCampo();
    // Writes the map's layout back: the places of the elements moved and the fields added; the
    // rest of the map as it was read, and nothing at all without a change. False with the
    // reason shown.
    bool Grava();
    int Elementos() const { return int(elementos_.size()); }

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    // The arrow keys move the element last touched (Shift: ten steps).
    void keyPressEvent(QKeyEvent* e) override;

private:
    struct Elemento {
        std::unique_ptr<cls2004EditElemento> e;
        size_t linha = 0;   // its row of the layout
        double base = 0;    // where its band begins on the canvas (twips)
        QWidget* legenda = nullptr;
        bool mudou = false;        // moved since it was read
        double dx = 0, dy = 0;     // by how much (twips)
    };
    void move(Elemento& el, double dx, double dy);
    void limpa();
    void mostra(size_t linha);
    double inicioBanda(int seccao) const;

    db::Connection* cn_;
    QComboBox* mapas_;
    QListWidget* campos_;
    CanvasLayout* canvas_;
    QLabel* estado_;
    cls2004EditCampos catalogo_;
    GrelhaLayout grelha_;
    std::vector<Cls07EditObj> linhas_;
    std::vector<Elemento> elementos_;
    QString codigo_;
    QPoint arrasto_;
    Elemento* aArrastar_ = nullptr;
    int seleccionado_ = -1; // the element last touched
    bool acrescentado_ = false; // a field added since the map was read
};
