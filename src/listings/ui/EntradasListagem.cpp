/*
 * Turns the parameter widgets of a listing into one value per marker, trying date box, value list
 * and line edit in turn, so that value i belongs to field i.
 */
#include "listings/ui/EntradasListagem.h"
#include "db/RotinasSQL.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>

std::vector<ConfiguracaoListagem::Valor> ValoresEntradasListagem(const std::vector<QWidget*>& entradas, size_t campos)
{
    std::vector<ConfiguracaoListagem::Valor> valores;
    for (size_t i = 0; i < campos; ++i) {
        // A short vector or a null entry gives an empty value: with campos = 3 and two widgets,
        // three values still come back.
        QWidget* e = i < entradas.size() ? entradas[i] : nullptr;
        if (auto* d = qobject_cast<QDateEdit*>(e)) valores.push_back(ConfiguracaoListagem::ValorData(d->date()));
        else if (auto* cb = qobject_cast<QComboBox*>(e))
            valores.push_back(ConfiguracaoListagem::ValorLista(cb->currentText(), cb->currentData().toInt()));
        else if (auto* t = qobject_cast<QLineEdit*>(e)) {
            if (t->property("numero").toBool()) {
                // Text that cannot be read as an amount throws and leaves this 0.
                double v = 0;
                try {
                    v = DV2004RotinasBase::TextoParaMoeda(t->text()).toDouble();
                } catch (const std::exception&) {
                }
                valores.push_back(ConfiguracaoListagem::ValorNumero(v));
            } else valores.push_back(ConfiguracaoListagem::ValorTexto(t->text()));
        } else valores.push_back({});
    }
    return valores;
}
