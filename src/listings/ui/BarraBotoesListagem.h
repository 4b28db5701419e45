#pragma once
#include <QString>
#include <QWidget>
#include <map>
#include <vector>

class QToolButton;
class QVBoxLayout;

// The grouped button bar of the grid listing viewers: groups and items by key, each with a
// caption, a tooltip and a large icon by key; one group open (current) at a time. An item
// click gives its key (ItemClick). Removing an item or a group is for good.
class BarraBotoesListagem : public QWidget {
    Q_OBJECT
public:
    explicit BarraBotoesListagem(QWidget* parent = nullptr);
    void AdicionaGrupo(const QString& chave, const QString& legenda, const QString& dica = {});
    QToolButton* AdicionaItem(const QString& grupo, const QString& chave, const QString& legenda, const QString& dica = {},
                              const QString& icone = {});
    QToolButton* Item(const QString& chave) const;
    bool TemGrupo(const QString& chave) const { return grupos_.count(chave) > 0; }
    void RemoveItem(const QString& chave);
    void RemoveGrupo(const QString& chave);
    void setGrupoActual(const QString& chave);
    QString GrupoActual() const { return actual_; }
    // Keys of the items left, in order.
    QStringList Itens() const;
    // The large icon of a key (a null icon clears it); missing keys are skipped.
    void setIcone(const QString& chave, const QIcon& icone);

signals:
    void ItemClick(const QString& chave);

private:
    struct Grupo {
        QToolButton* cabecalho = nullptr;
        QWidget* corpo = nullptr;
        QVBoxLayout* itens = nullptr;
        std::vector<QString> chaves;
    };
    std::map<QString, Grupo> grupos_;
    std::vector<QString> ordem_;
    std::map<QString, QToolButton*> itens_;
    QString actual_;
    QVBoxLayout* v_;
};
