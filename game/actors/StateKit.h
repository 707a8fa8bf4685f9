#pragma once

// A small finite-state machine kit: a machine owns one state object per
// concrete state class, runs the current one when its owner calls update and
// changes states by class. Every state sees the machine and a context (the
// actor the states act on). The animator-bound machine runs a state only
// while the animator's base layer is in the animator state it names.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <typeindex>
#include <vector>

#include "Platform/Trellis/TrellisRuntime.h"
#include "scripting-api/Animation/Animation.h"

namespace Tarnwell::StateKit
{
inline int32_t KinemoStateHash(const std::string& kinemoStateName)
{
    return VelkoEngine::Animator::StringToHash(Trellis::NewString(kinemoStateName.c_str()));
}

// Subscribers run in the order they were added.
class SKEvent
{
public:
    using Handler = std::function<void()>;
    int Add(Handler handler)
    {
        m_Handlers.push_back({++m_Next, std::move(handler)});
        return m_Next;
    }
    void Remove(int id) { std::erase_if(m_Handlers, [id](const auto& h) { return h.first == id; }); }
    bool HasSubscribers() const { return !m_Handlers.empty(); }
    void Raise() const
    {
        const auto handlers = m_Handlers;
        for (const auto& h : handlers)
            h.second();
    }

private:
    std::vector<std::pair<int, Handler>> m_Handlers;
    int m_Next = 0;
};

template <class T> class SKStateMachine;

template <class T> class SKState
{
public:
    SKState() = default;
    explicit SKState(const std::string& kinemoStateName) : _kinemoStateHash(KinemoStateHash(kinemoStateName)) {}
    explicit SKState(int32_t kinemoStateHash) : _kinemoStateHash(kinemoStateHash) {}
    virtual ~SKState() = default;

    virtual void onInitialized() {}
    virtual void begin() {}
    virtual void reason() {}
    virtual void update(float deltaTime) = 0;
    virtual void end() {}

    void setMachineAndContext(SKStateMachine<T>* machine, T* context)
    {
        _machine = machine;
        _context = context;
        onInitialized();
    }

protected:
    int32_t _kinemoStateHash = 0;
    SKStateMachine<T>* _machine = nullptr;
    T* _context = nullptr;
};

// Shared by both machines: the states by class, the current one, the event.
template <class T, class State, class Machine> class SKMachineCore
{
public:
    State* currentState() const { return _currentState; }
    SKEvent onStateChanged;

    void addState(std::unique_ptr<State> state)
    {
        state->setMachineAndContext(static_cast<Machine*>(this), _context);
        State& stored = *state;
        const std::type_index key(typeid(stored));
        // A replaced current state stays current until the next change.
        if (auto found = _states.find(key); found != _states.end() && found->second.get() == _currentState)
            _retired.push_back(std::move(found->second));
        _states[key] = std::move(state);
    }

    template <class R> R* changeState()
    {
        if (std::type_index(typeid(*_currentState)) == std::type_index(typeid(R)))
            return static_cast<R*>(_currentState);
        _currentState->end();
        const auto found = _states.find(std::type_index(typeid(R)));
        if (found == _states.end())
            throw std::out_of_range(std::string("SKStateMachine: no state of class ") + typeid(R).name() + " was added");
        _currentState = found->second.get();
        _currentState->begin();
        if (onStateChanged.HasSubscribers())
            onStateChanged.Raise();
        return static_cast<R*>(_currentState);
    }

protected:
    SKMachineCore(T* context) : _context(context) {}
    void Begin(std::unique_ptr<State> initialState)
    {
        State* initial = initialState.get();
        addState(std::move(initialState));
        _currentState = initial;
        _currentState->begin();
    }

    T* _context = nullptr;
    State* _currentState = nullptr;
    std::map<std::type_index, std::unique_ptr<State>> _states;
    std::vector<std::unique_ptr<State>> _retired;
};

template <class T> class SKStateMachine : public SKMachineCore<T, SKState<T>, SKStateMachine<T>>
{
public:
    SKStateMachine(T* context, std::unique_ptr<SKState<T>> initialState) : SKMachineCore<T, SKState<T>, SKStateMachine<T>>(context)
    {
        this->Begin(std::move(initialState));
    }

    // The current state's reason, then the update of the state current after it.
    void update(float deltaTime)
    {
        this->_currentState->reason();
        this->_currentState->update(deltaTime);
    }
};

template <class T, class AnimatorT> class SKKinemoStateMachine;

template <class T, class AnimatorT = VelkoEngine::Animator> class SKKinemoState
{
public:
    SKKinemoState() = default;
    explicit SKKinemoState(const std::string& kinemoStateName) : kinemoStateHash(KinemoStateHash(kinemoStateName)) {}
    explicit SKKinemoState(int32_t hash) : kinemoStateHash(hash) {}
    virtual ~SKKinemoState() = default;

    virtual void onInitialized() {}
    virtual void begin() {}
    virtual void reason() {}
    virtual void update(float deltaTime, const VelkoEngine::AnimatorStateInfo& stateInfo) = 0;
    virtual void end() {}

    void setMachineAndContext(SKKinemoStateMachine<T, AnimatorT>* machine, T* context)
    {
        _machine = machine;
        _context = context;
        onInitialized();
    }

    int32_t kinemoStateHash = 0;

protected:
    SKKinemoStateMachine<T, AnimatorT>* _machine = nullptr;
    T* _context = nullptr;
};

template <class T, class AnimatorT = VelkoEngine::Animator>
class SKKinemoStateMachine : public SKMachineCore<T, SKKinemoState<T, AnimatorT>, SKKinemoStateMachine<T, AnimatorT>>
{
public:
    SKKinemoStateMachine(AnimatorT* animatorIn, T* context, std::unique_ptr<SKKinemoState<T, AnimatorT>> initialState)
        : SKMachineCore<T, SKKinemoState<T, AnimatorT>, SKKinemoStateMachine<T, AnimatorT>>(context), animator(animatorIn)
    {
        this->Begin(std::move(initialState));
    }

    void update(float deltaTime)
    {
        const VelkoEngine::AnimatorStateInfo stateInfo = animator->GetCurrentAnimatorStateInfo(0);
        // A state bound to an animator state waits until the animator is in it.
        if (this->_currentState->kinemoStateHash != 0 && this->_currentState->kinemoStateHash != stateInfo.nameHash())
            return;
        auto* before = this->_currentState;
        before->reason();
        if (this->_currentState != before)
            return;
        this->_currentState->update(deltaTime, stateInfo);
    }

    AnimatorT* animator = nullptr;
};
} // namespace Tarnwell::StateKit
