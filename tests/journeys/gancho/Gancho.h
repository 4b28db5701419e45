#pragma once
// The journeys' hook as Qt finds it: a generic (input-device) plugin under the key "kvsonda",
// the text after its key the descriptor of the socket to the journey (Gancho.cpp).
#include <QGenericPlugin>

class Gancho : public QGenericPlugin {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QGenericPluginFactoryInterface_iid FILE "gancho.json")
public:
    QObject* create(const QString& chave, const QString& especificacao) override;
};
