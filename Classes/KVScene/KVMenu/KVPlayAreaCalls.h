#pragma once
#include <type_traits>
#include <utility>

#include "KVScene/KVLayoutManager.h"
#include "KVScene/KVPlay/KVGameContent.h"

// The menu screens' calls into the play area. They reach its logic through the layout
// manager and call the heroine operations only where the play area's class has them, so the
// menus build against every stage of the play area.
namespace kv_play_area {

template <class T, class = void>
struct HasRefreshRole : std::false_type {};
template <class T>
struct HasRefreshRole<T, std::void_t<decltype(std::declval<T&>().RefreshRole())>> : std::true_type {};

template <class T, class = void>
struct HasRoleIn : std::false_type {};
template <class T>
struct HasRoleIn<T, std::void_t<decltype(&T::RoleIn)>> : std::true_type {};

template <class T, class = void>
struct HasRoleOut : std::false_type {};
template <class T>
struct HasRoleOut<T, std::void_t<decltype(&T::RoleOut)>> : std::true_type {};

// The room enumeration is the play area's own: take it from the operation's parameter.
template <class C, class R, class A>
void CallWithRoom(C* content, R (C::*fn)(A), int room) {
    (content->*fn)(static_cast<std::decay_t<A>>(room));
}

inline KVGameContent* Content() {
    KVLayout* layout = KVLayoutManager::SharedLayoutManager()->GetLayout(kLayoutGameContent);
    return layout ? layout->logic_cast<KVGameContent>() : nullptr;
}

template <class T = KVGameContent>
void RefreshRole(T* content) {
    if constexpr (HasRefreshRole<T>::value) content->RefreshRole();
}

template <class T = KVGameContent>
void RoleIn(T* content, int room) {
    if constexpr (HasRoleIn<T>::value) CallWithRoom(content, &T::RoleIn, room);
}

template <class T = KVGameContent>
void RoleOut(T* content, int room) {
    if constexpr (HasRoleOut<T>::value) CallWithRoom(content, &T::RoleOut, room);
}

// The photograph room in the heroine's room numbering.
constexpr int kRoomPhotograph = 3;

}  // namespace kv_play_area
