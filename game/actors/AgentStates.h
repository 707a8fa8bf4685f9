#pragma once

// The patrolling agent's four states, over any agent type A that offers what
// they use (the kit's Agent component in the game, a plain one in tests):
//   bool HasPath(); Node PathCurrentNode(); Node PathNextNode();
//   void SetTarget(Node); float DistanceToNode(Node) (squared);
//   std::optional<float> DistanceToPlayer() (squared; none without a player);
//   void FaceTarget(Node); void FacePlayer(); void SetSpeed(float);
//   float WalkSpeed(), RunSpeed(), ChaseDistance(), AttackDistance(), AttackRatio();
//   bool Attacking(); void PlayClip(const char*); double Now();
//   int RandomRange(int min, int maxExclusive); void Attack();
#include <optional>

#include "game/actors/StateKit.h"

namespace AgentStates
{
using Tarnwell::StateKit::SKState;

template <class A> struct BaseChaseState;
template <class A> struct BaseIdleState;
template <class A> struct BaseAttackState;

template <class A> struct BasePatrollingState : SKState<A>
{
    std::optional<typename A::Node> nextNode;

    void begin() override
    {
        A& agent = *this->_context;
        if (agent.HasPath())
            agent.SetTarget(agent.PathCurrentNode());
        agent.SetSpeed(agent.WalkSpeed());
        agent.PlayClip("Walk");
    }
    void reason() override
    {
        const std::optional<float> player = this->_context->DistanceToPlayer();
        if (player && *player < this->_context->ChaseDistance())
            this->_machine->template changeState<BaseChaseState<A>>();
    }
    void update(float) override
    {
        A& agent = *this->_context;
        if (agent.HasPath() && agent.DistanceToNode(agent.PathCurrentNode()) < 2.0f)
        {
            if (agent.RandomRange(0, 100) < 26)
                this->_machine->template changeState<BaseIdleState<A>>();
            else
            {
                nextNode = agent.PathNextNode();
                agent.SetTarget(*nextNode);
            }
        }
        if (nextNode)
            agent.FaceTarget(*nextNode);
    }
};

template <class A> struct BaseIdleState : SKState<A>
{
    double timer = 0.0;

    void begin() override
    {
        A& agent = *this->_context;
        agent.SetSpeed(0.0f);
        agent.PlayClip("Idle");
        timer = agent.Now() + 3.0;
    }
    // Both checks are made: with both true the agent ends patrolling.
    void reason() override
    {
        A& agent = *this->_context;
        const std::optional<float> player = agent.DistanceToPlayer();
        if (player && *player <= agent.ChaseDistance())
            this->_machine->template changeState<BaseChaseState<A>>();
        if (timer < agent.Now())
            this->_machine->template changeState<BasePatrollingState<A>>();
    }
    void update(float) override {}
};

template <class A> struct BaseChaseState : SKState<A>
{
    std::optional<typename A::Node> nextNode;

    void begin() override
    {
        A& agent = *this->_context;
        if (agent.HasPath())
            agent.SetTarget(agent.PathCurrentNode());
        agent.SetSpeed(agent.RunSpeed());
        agent.PlayClip("Run");
    }
    void reason() override
    {
        A& agent = *this->_context;
        const std::optional<float> player = agent.DistanceToPlayer();
        if (!player)
            return;
        if (*player > 200.0f)
            this->_machine->template changeState<BasePatrollingState<A>>();
        if (*player < agent.AttackDistance() && !agent.Attacking())
            this->_machine->template changeState<BaseAttackState<A>>();
    }
    // The chase runs on along the agent's own path, faster.
    void update(float) override
    {
        A& agent = *this->_context;
        if (nextNode)
            agent.FaceTarget(*nextNode);
        if (agent.HasPath() && agent.DistanceToNode(agent.PathCurrentNode()) <= 2.0f)
        {
            nextNode = agent.PathNextNode();
            agent.SetTarget(*nextNode);
        }
    }
};

template <class A> struct BaseAttackState : SKState<A>
{
    double attackTimer = 0.0;

    void begin() override { attackTimer = 0.0; }
    void update(float) override
    {
        A& agent = *this->_context;
        const std::optional<float> player = agent.DistanceToPlayer();
        if (!player)
            return;
        if (*player <= agent.AttackDistance() && attackTimer < agent.Now())
        {
            agent.FacePlayer();
            agent.Attack();
            attackTimer = agent.Now() + agent.AttackRatio();
        }
        if (*player > agent.AttackDistance() && !agent.Attacking())
            this->_machine->template changeState<BaseChaseState<A>>();
    }
};

// The agent's machine: patrolling first, then attack, chase and idle added.
template <class A> std::unique_ptr<Tarnwell::StateKit::SKStateMachine<A>> MakeAgentMachine(A& agent)
{
    auto machine = std::make_unique<Tarnwell::StateKit::SKStateMachine<A>>(&agent, std::make_unique<BasePatrollingState<A>>());
    machine->addState(std::make_unique<BaseAttackState<A>>());
    machine->addState(std::make_unique<BaseChaseState<A>>());
    machine->addState(std::make_unique<BaseIdleState<A>>());
    return machine;
}
} // namespace AgentStates
