#pragma once
#include "print/fixed/GrelhaLayout.h"
#include "print/fixed/cls2004EditCampos.h"
#include "print/fixed/cls2004EditElemento.h"
#include "print/layouts/Cls07EditObj.h"

#include <QDialog>
#include <QPointF>
#include <memory>
#include <optional>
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
    // The selected catalogue field as a new element of the page header, in its first free
    // place (top to bottom, left to right), or below its last element when it has none.
    void AdicionaCampo();
    // Where an element of that size fits in the header of the layout, over no element or rule
    // of it; none when it has no such place.
    static std::optional<QPointF> LugarLivre(const std::vector<Cls07EditObj>& linhas, double largura, double altura);
    // Writes the map's layout back: the places of the elements moved and the fields added; the
    // rest of the map as it was read, and nothing at all without a change. False with the
    // reason shown.
    bool Grava();
    int Elementos() const { return int(elementos_.size()); }
    // Whether anything moved or was added since the map was read or saved.
    bool PorGravar() const;

public slots:
    // Closing (the "Fechar" key, the window's close key, Esc) with changes not saved asks first.
    void reject() override;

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
    // Canvas drawn again from linhas_ (bands and elements), keeping the moves not saved.
    void redesenha();
    void desenhaBandas();
    void selecciona(int i);
    // Asks whether to save the changes of the map shown; false when they were to be saved and
    // could not be.
    bool perguntaGravar();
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
