#pragma once
// The component framework in one include: class references and published
// properties, TPersistent, TComponent, collections, events, actions and the
// class registry.

#include "platform/classes/Actions.h"
#include "platform/classes/ClassRegistry.h"
#include "platform/classes/Collection.h"
#include "platform/classes/Component.h"
#include "platform/classes/Events.h"
#include "platform/classes/Interfaces.h"
#include "platform/classes/MetaClass.h"
#include "platform/classes/Persistent.h"
#include "platform/classes/TypInfo.h"
